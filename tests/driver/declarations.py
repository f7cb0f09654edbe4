#!/usr/bin/env python3
"""Compares what the installed headers declare with what the library defines.

Usage: declarations.py AST_JSON EXPORTS STATIC_SYMBOLS INCLUDE_DIR

AST_JSON is clang's JSON syntax tree of one unit that includes every public header with every feature
macro on; EXPORTS lists the names libc.so exports, STATIC_SYMBOLS the global names libc.a defines.
Fails when a header declares a function or object that the library does not define, or when the
library exports a public name (one not starting with an underscore) that no header declares and
that is not one of the few names that exist only for the ABI.
"""
import json
import sys

# Exported for the ABI or for programs built elsewhere, declared by no header on purpose.
ABI_ONLY = {
    'gets',  # removed from ISO C in 2011; kept so that programs built against older standards run
    'h_errno',  # <netdb.h> names it through __h_errno_location(); the object is there for old binaries
    # Linux calls whose declarations programs take from their own headers (libcap, the kernel's
    # module tools), where a second declaration here would clash.
    'capget', 'capset', 'init_module', 'delete_module',
    'membarrier',  # declared by the kernel's <linux/membarrier.h> users themselves
    'stime',  # removed from the headers of other systems; kept for old binaries
}


def declared_names(ast_path, include_dir):
    tree = json.load(open(ast_path))
    names = {}
    current = None
    for node in tree.get('inner', []):
        loc = node.get('loc', {})
        loc = loc.get('expansionLoc', loc)
        if 'file' in loc:
            current = loc['file']
        if node.get('kind') not in ('FunctionDecl', 'VarDecl') or node.get('isImplicit'):
            continue
        if current is None or not current.startswith(include_dir):
            continue
        if node.get('storageClass') == 'static' or node.get('inline'):
            continue
        if node.get('kind') == 'VarDecl' and node.get('storageClass') != 'extern':
            continue
        names.setdefault(node['name'], current[len(include_dir):].lstrip('/'))
    return names


def main():
    ast_path, exports_path, static_path, include_dir = sys.argv[1:5]
    declared = declared_names(ast_path, include_dir)
    exported = set(open(exports_path).read().split())
    static = set(open(static_path).read().split())
    bad = 0
    for name in sorted(declared):
        where = declared[name]
        if name not in exported:
            print(f'declared in <{where}> but not exported by libc.so: {name}')
            bad += 1
        elif name not in static:
            print(f'declared in <{where}> but not defined in libc.a: {name}')
            bad += 1
    for name in sorted(exported - set(declared)):
        if name.startswith('_') or name in ABI_ONLY:
            continue
        print(f'exported but declared by no header: {name}')
        bad += 1
    print(f'{len(declared)} declared names, {len(exported)} exported names, {bad} problems')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
