#!/usr/bin/env python3
"""A stand-in for the name-service cache daemon, for the tests: it listens on the daemon's socket,
reads one request per connection and answers in the daemon's protocol (32-bit words in the
machine's byte order) for a few names that the test's files lack.

Usage: nscd_standin.py MODE SOCKET   (returns once it listens; prints the server's process id)
MODE: good, or a misbehaviour: close, version, truncated, huge, negative, zero, mismatch,
unterminated, members, swapped (answers only a byte-swapped request, in swapped order);
stale: binds the socket and exits, leaving a socket nobody listens on."""
import os
import socket
import struct
import sys

USERS = {"cacheuser": ("cacheuser", "x", 5000, 5000, "Cache User", "/home/cacheuser", "/bin/sh")}
GROUPS = {"cachegroup": ("cachegroup", "x", 5000, ["alice", "cacheuser"]), "cacheempty": ("cacheempty", "*", 5001, [])}
GROUP_LISTS = {"alice": [5000, 100], "cacheuser": [5000]}


def words(order, *values):
    return struct.pack(order + "%di" % len(values), *values)


def z(s):
    return s.encode() + b"\0"


def passwd_answer(entry, mode, order):
    name, pw, uid, gid, gecos, home, shell = entry
    if mode == "mismatch":
        name, uid = "otheruser", 5999
    strings = [z(name), z(pw), z(gecos), z(home), z(shell)]
    lengths = [len(s) for s in strings]
    if mode == "huge":
        lengths = [0x7FFFFFFF] * 5
    elif mode == "negative":
        lengths[0] = -5
    elif mode == "zero":
        lengths[0] = 0
    body = b"".join(strings)
    head = words(order, 2, 1, lengths[0], lengths[1], uid, gid, lengths[2], lengths[3], lengths[4])
    return head + body


def group_answer(entry, mode, order):
    name, pw, gid, members = entry
    if mode == "mismatch":
        name, gid = "othergroup", 5999
    member_strings = [z(m) for m in members]
    member_lengths = [len(m) for m in member_strings]
    count = len(members)
    name_len, pw_len = len(z(name)), len(z(pw))
    if mode == "huge":
        count = 0x7FFFFFFF
    elif mode == "negative":
        count = -1
    elif mode == "zero":
        name_len = 0
    elif mode == "members" and members:
        # Two lengths announced, three terminators in the member area.
        member_strings = [b"al\0ce\0", b"cacheuser\0"]
    head = words(order, 2, 1, name_len, pw_len, gid, count) + words(order, *member_lengths)
    return head + z(name) + z(pw) + b"".join(member_strings)


def list_answer(gids, mode, order):
    count = 0x7FFFFFFF if mode == "huge" else len(gids)
    return words(order, 2, 1, count) + words(order, *gids)


def not_found(request, order):
    size = {0: 9, 1: 9, 2: 6, 3: 6, 15: 3}.get(request, 3)
    return words(order, 2, 0, *([0] * (size - 2)))


def answer(request, key, mode, order):
    if request in (0, 1):
        entry = USERS.get(key) if request == 0 else next((u for u in USERS.values() if str(u[2]) == key), None)
        reply = passwd_answer(entry, mode, order) if entry else not_found(request, order)
    elif request in (2, 3):
        entry = GROUPS.get(key) if request == 2 else next((g for g in GROUPS.values() if str(g[2]) == key), None)
        reply = group_answer(entry, mode, order) if entry else not_found(request, order)
    elif request == 15:
        gids = GROUP_LISTS.get(key)
        reply = list_answer(gids, mode, order) if gids is not None else not_found(request, order)
    else:
        return b""
    if mode == "version":
        reply = words(order, 3) + reply[4:]
    elif mode == "truncated":
        reply = reply[: max(len(reply) // 2, 14)]
    elif mode == "unterminated":
        head = {0: 36, 1: 36, 15: 12}.get(request, 24)
        reply = reply[:head] + reply[head:].replace(b"\0", b"X")
    return reply


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        piece = conn.recv(n - len(data))
        if not piece:
            return None
        data += piece
    return data


def serve(server, mode):
    while True:
        conn, _ = server.accept()
        with conn:
            head = read_exact(conn, 12)
            if head is None:
                continue
            order = "="
            version, request, key_length = struct.unpack("=3i", head)
            if version != 2:
                order = ">" if sys.byteorder == "little" else "<"
                version, request, key_length = struct.unpack(order + "3i", head)
            if version != 2 or not 0 < key_length <= 256:
                continue
            key = read_exact(conn, key_length)
            if key is None or key[-1:] != b"\0" or b"\0" in key[:-1]:
                continue
            # The whole request has been read, so hanging up is an orderly end of the stream.
            if mode == "close" or (mode == "swapped" and order == "="):
                continue
            reply = answer(request, key[:-1].decode(), mode, order)
            try:
                conn.sendall(reply)
            except OSError:
                pass


def main():
    mode, path = sys.argv[1], sys.argv[2]
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    if mode == "stale":
        return
    server.listen(16)
    pid = os.fork()
    if pid:
        print(pid, flush=True)
        os._exit(0)
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    serve(server, mode)


main()
