#!/usr/bin/env python3
# Generates the tables of the Bessel functions j0, j1, y0, y1 and the reference values their test
# checks. The zeros and the reference values come from MPFR (libmpfr-dev, through ctypes); the
# polynomials are near-minimax Chebyshev fits (python3-mpmath), with the zeros taken from MPFR.
#   tools/gen-bessel-tables.py data > math/bessel_data.cpp
#   tools/gen-bessel-tables.py reference > tests/math/bessel_reference.h
import ctypes
import ctypes.util
import sys
from mpmath import mp, mpf, sqrt, log as mlog, atan2, findroot, nint, cos as mcos

mp.dps = 40
# KEST_BESSEL_CHECK=1: also print the error of every fit on standard error.
import os
CHECK = bool(os.environ.get('KEST_BESSEL_CHECK'))

# ---- MPFR ---------------------------------------------------------------------------------------
_lib = ctypes.CDLL(ctypes.util.find_library('mpfr') or 'libmpfr.so.6')


class _mpfr(ctypes.Structure):
    _fields_ = [('prec', ctypes.c_long), ('sign', ctypes.c_int), ('exp', ctypes.c_long), ('d', ctypes.c_void_p)]


PREC = 320
for name in ('mpfr_j0', 'mpfr_j1', 'mpfr_y0', 'mpfr_y1', 'mpfr_set_str'):
    getattr(_lib, name).restype = ctypes.c_int
_lib.mpfr_get_str.restype = ctypes.c_void_p
_lib.mpfr_get_str.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_long), ctypes.c_int, ctypes.c_size_t,
                              ctypes.POINTER(_mpfr), ctypes.c_int]
_lib.mpfr_jn.argtypes = [ctypes.POINTER(_mpfr), ctypes.c_long, ctypes.POINTER(_mpfr), ctypes.c_int]
_lib.mpfr_yn.argtypes = _lib.mpfr_jn.argtypes


def _new():
    m = _mpfr()
    _lib.mpfr_init2(ctypes.byref(m), ctypes.c_long(PREC))
    return m


_x, _r = _new(), _new()


def _to_mpfr(m, v):
    _lib.mpfr_set_str(ctypes.byref(m), mp.nstr(mpf(v), 100, strip_zeros=False).encode(), 10, 0)


def _from_mpfr(m):
    e = ctypes.c_long()
    p = _lib.mpfr_get_str(None, ctypes.byref(e), 10, 100, ctypes.byref(m), 0)
    s = ctypes.string_at(p).decode()
    _lib.mpfr_free_str(ctypes.c_void_p(p))
    neg = s.startswith('-')
    s = s.lstrip('-')
    v = mpf(s) * mpf(10) ** (e.value - len(s))
    return -v if neg else v


def mpfr_bessel(kind, n, x):
    """J_n(x) (kind 'j') or Y_n(x) (kind 'y') by MPFR, 320 bits."""
    _to_mpfr(_x, x)
    _lib.mpfr_jn(ctypes.byref(_r), n, ctypes.byref(_x), 0) if kind == 'j' else \
        _lib.mpfr_yn(ctypes.byref(_r), n, ctypes.byref(_x), 0)
    return _from_mpfr(_r)


def mpfr_zero(kind, n, guess):
    """The zero of J_n or Y_n next to guess, by Newton steps on MPFR values (f' = f_{n-1} - n f / x)."""
    z = mpf(guess)
    with mp.workdps(100):
        for _ in range(5):
            f = mpfr_bessel(kind, n, z)
            d = (mpfr_bessel(kind, n - 1, z) - n * f / z) if n else -mpfr_bessel(kind, 1, z)
            z = z - f / d
    return z


FUNCS = {'j0': ('j', 0), 'j1': ('j', 1), 'y0': ('y', 0), 'y1': ('y', 1)}


def mp_f(name):
    kind, n = FUNCS[name]
    return lambda x: mpfr_bessel(kind, n, x)


def mp_df(name):
    """The derivative: J0' = -J1, J1' = J0 - J1/x, and the same for Y."""
    kind, n = FUNCS[name]
    if n == 0:
        return lambda x: -mpfr_bessel(kind, 1, x)
    return lambda x: mpfr_bessel(kind, 0, x) - mpfr_bessel(kind, 1, x) / x


def zeros(name, count):
    """The first count positive zeros (j1: 0 first), from McMahon-like guesses refined by MPFR."""
    kind, n = FUNCS[name]
    f = mp_f(name)
    out = [mpf(0)] if name == 'j1' else []
    k = 1
    while len(out) < count:
        # beta = (k + n/2 - 1/4) pi for J, (k + n/2 - 3/4) pi for Y
        beta = (k + mpf(n) / 2 - (mpf(1) / 4 if kind == 'j' else mpf(3) / 4)) * mp.pi
        g = beta - (4 * n * n - 1) / (8 * beta)
        if k == 1 and name == 'y0':
            g = mpf('0.89')
        g = findroot(f, g)
        out.append(mpfr_zero(kind, n, g))
        k += 1
    return out


def chebyfit(f, ab, n):
    """The polynomial of degree n - 1 interpolating f at the n Chebyshev nodes of [a, b] (a
    near-minimax fit), as coefficients of x^(n-1) ... x^0; f is evaluated once per node."""
    a, b = ab
    mid, half = (a + b) / 2, (b - a) / 2
    th = [mp.pi * (j + mpf(1) / 2) / n for j in range(n)]
    fx = [f(mid + half * mcos(t)) for t in th]
    c = [2 * sum(fx[j] * mcos(k * th[j]) for j in range(n)) / n for k in range(n)]
    c[0] /= 2
    # sum c_k T_k(t), t = (x - mid)/half, as a polynomial in x (lowest power first)
    t = [-mid / half, 1 / half]

    def mul(p, q):
        r = [mpf(0)] * (len(p) + len(q) - 1)
        for i, u in enumerate(p):
            for j, v in enumerate(q):
                r[i + j] += u * v
        return r
    T0, T1 = [mpf(1)], t
    out = [c[0]] + [mpf(0)] * (n - 1)
    for k in range(1, n):
        for i, v in enumerate(T1):
            out[i] += c[k] * v
        T2 = [2 * v for v in mul(t, T1)]
        for i, v in enumerate(T0):
            T2[i] -= v
        T0, T1 = T1, T2
    return out[::-1]


def dbl_list(cs):
    return ', '.join(float.hex(float(c)) for c in cs)


def dd(v):
    h = float(v)
    return [h, float(v - mpf(h))]


# ---- the layout shared with math/bessel.cpp -------------------------------------------------------
# Below 0.75: power series forms. From 0.75 to 32: pieces [0.75, 1) (quarter units up to 2, half
# units up to 4, units up to 32); on each f(x) = (x - z) G(x - c) with z the zero nearest to the
# piece (stored as hi, lo), c the centre of the piece and G a polynomial whose first two terms are
# stored as hi, lo. From 32 on: the modulus and phase forms.
SMALL = mpf('0.75')
LARGE = 32
PIECE_DEG = 15
PHASE_DEG = 15
PHASE_DD = 7     # leading phase coefficients carried as hi, lo
MOD_DEG = 8


def pieces():
    b = [mpf('0.75')] + [1 + mpf(i) / 4 for i in range(4)] + [2 + mpf(i) / 2 for i in range(4)] + \
        [mpf(i) for i in range(4, LARGE + 1)]
    return list(zip(b, b[1:]))


def maxerr(g, row, a, b, rel=True, n=12):
    """The largest error of the stored row (constant term as hi, lo) against g on [a, b]."""
    P = [mpf(row[0]) + mpf(row[1]), mpf(row[2]) + mpf(row[3])] + [mpf(c) for c in row[4:]]
    m = 0
    for i in range(n + 1):
        t = a + (b - a) * i / n
        v = sum(c * t ** k for k, c in enumerate(P))
        e = abs(v - g(t))
        m = max(m, e / abs(g(t)) if rel else e)
    return m


def gen_data():
    out = []
    w = out.append
    w('// Generated by tools/gen-bessel-tables.py; do not edit.')
    w('#include "math/math_data.h"')
    w('')
    w('namespace kest {')
    report = []
    # small x
    # j0 = P(z), j1 = x P(z), y0 = (2/pi) j0 log x + P(z), y1 = (2/pi) (j1 log x - 1/x) + x P(z),
    # z = x^2 <= 0.75^2, each P with its first two coefficients as hi, lo.
    zmax = SMALL * SMALL * mpf('1.0001')
    J0, J1 = (lambda z: mpfr_bessel('j', 0, sqrt(z))), (lambda z: mpfr_bessel('j', 1, sqrt(z)))
    tpi = 2 / mp.pi
    small = [
        ('j0', J0, 11),
        ('j1', lambda z: J1(z) / sqrt(z) if z > 0 else mpf(1) / 2, 11),
        ('y0', lambda z: mpfr_bessel('y', 0, sqrt(z)) - tpi * J0(z) * mlog(sqrt(z)) if z > 0 else tpi * (mp.euler - mlog(2)), 12),
        ('y1', None, 12),
    ]
    for name, g, deg in small:
        if name == 'y1':
            def g(z):
                if z == 0:
                    z = mpf('1e-40')
                x = sqrt(z)
                return (mpfr_bessel('y', 1, x) - tpi * (mpfr_bessel('j', 1, x) * mlog(x) - 1 / x)) / x
        P = chebyfit(g, [0, zmax], deg + 1)[::-1]
        row = dd(P[0]) + dd(P[1]) + [float(c) for c in P[2:]]
        if CHECK:
            e = maxerr(g, row, mpf('1e-6'), SMALL * SMALL, rel=False)
            report.append('%s small: abs err %.3g' % (name, float(e)))
        w('const double bessel_%s_small[%d] = {%s};' % (name, len(row), dbl_list(row)))
    # pieces
    ps = pieces()
    w('// Pieces from 0.75 to 32: {z hi, z lo, G0 hi, G0 lo, G1 hi, G1 lo, G2, ..., G%d}.' % PIECE_DEG)
    for name in FUNCS:
        f = mp_f(name)
        zs = zeros(name, 14)
        w('const double bessel_%s_pieces[%d][%d] = {' % (name, len(ps), PIECE_DEG + 5))
        worst = 0
        for a, b in ps:
            c = (a + b) / 2
            z = min(zs, key=lambda v: abs(v - c))
            assert not any(a <= v < b for v in zs if v != z)
            fz = mp_df(name)(z) if z else mpf(1) / 2

            def g(s, c=c, z=z, f=f, fz=fz):
                t = c + s - z
                return f(c + s) / t if abs(t) > mpf('1e-25') else fz
            h = (b - a) / 2
            P = chebyfit(g, [-h * mpf('1.0001'), h * mpf('1.0001')], PIECE_DEG + 1)[::-1]
            row = dd(P[0]) + dd(P[1]) + [float(v) for v in P[2:]]
            if CHECK:
                worst = max(worst, maxerr(g, row, -h, h))
            w('    {%s},' % dbl_list(dd(z) + row))
        w('};')
        if CHECK:
            report.append('%s pieces: rel err %.3g' % (name, float(worst)))
    # modulus and phase: J = A R cos(theta), Y = A R sin(theta), A = sqrt(2/(pi x)),
    # theta = x - (2n + 1) pi/4 + a(u)/x, u = 1/x^2.
    u0 = mpf(1) / (LARGE * LARGE) * mpf('1.0001')
    for n in (0, 1):
        def theta_a(u, n=n):
            if u == 0:
                return mpf(4 * n * n - 1) / 8
            x = 1 / sqrt(u)
            j, y = mpfr_bessel('j', n, x), mpfr_bessel('y', n, x)
            base = x - (2 * n + 1) * mp.pi / 4
            t = atan2(y, j)
            t += 2 * mp.pi * nint((base - t) / (2 * mp.pi))
            return (t - base) * x

        def modr(u, n=n):
            if u == 0:
                return mpf(1)
            x = 1 / sqrt(u)
            return sqrt((mpfr_bessel('j', n, x) ** 2 + mpfr_bessel('y', n, x) ** 2) * mp.pi * x / 2)
        P = chebyfit(theta_a, [0, u0], PHASE_DEG + 1)[::-1]
        row = []
        for k, c in enumerate(P):
            row += dd(c) if k < PHASE_DD else [float(c)]
        if CHECK:
            Q = [mpf(row[2 * k]) + mpf(row[2 * k + 1]) for k in range(PHASE_DD)] + [mpf(c) for c in row[2 * PHASE_DD:]]
            e = max(abs(sum(c * (u0 * i / 12) ** k for k, c in enumerate(Q)) - theta_a(u0 * i / 12)) for i in range(1, 13))
            report.append('phase %d: abs err %.3g (of x times the phase)' % (n, float(e)))
        w('// x >= 32: theta - x + %d pi/4 = a(u)/x, u = 1/x^2; a0..a%d as hi, lo.' % (2 * n + 1, PHASE_DD - 1))
        w('const double bessel_phase%d[%d] = {%s};' % (n, len(row), dbl_list(row)))
        P = chebyfit(lambda u: (modr(u) - 1) / u if u > 0 else mpf(4 * n * n - 1) / 8, [0, u0], MOD_DEG)[::-1]
        if CHECK:
            e = max(abs(1 + (u0 * i / 12) * sum(mpf(float(c)) * (u0 * i / 12) ** k for k, c in enumerate(P)) - modr(u0 * i / 12))
                    for i in range(1, 13))
            report.append('modulus %d: rel err %.3g' % (n, float(e)))
        w('// x >= 32: the modulus sqrt(pi x/2 (J^2 + Y^2)) = 1 + u M(u).')
        w('const double bessel_modulus%d[%d] = {%s};' % (n, len(P), dbl_list(P)))
    # log(1 + i/64) for the logarithm of the Neumann series of y0 and y1 (to about 2^-105)
    w('// log(1 + i/64) as hi, lo.')
    w('const double bessel_log_table[65][2] = {')
    for i in range(65):
        w('    {%s},' % dbl_list(dd(mlog(1 + mpf(i) / 64))))
    w('};')
    w('}  // namespace kest')
    for r in report:
        sys.stderr.write(r + '\n')
    print('\n'.join(out))


# ---- reference values for tests/math/bessel_zeros.c ------------------------------------------------
def nearest_double(v):
    return float(v)


def gen_reference():
    out = []
    w = out.append
    w('/* Generated by tools/gen-bessel-tables.py; do not edit.')
    w(' * Reference values by MPFR (320 bits) of the Bessel functions at and near their zeros:')
    w(' * the double nearest to each of the first 100 zeros of j0, j1, y0, y1 and the doubles')
    w(' * 2^-20 (relative) to either side, and of jn, yn at orders 2 to 50 beside their first zeros.')
    w(' * Each value is hi + lo. */')
    w('struct bessel_reference {')
    w('  int n;')
    w('  double x, hi, lo;')
    w('};')
    for name in FUNCS:
        kind, n = FUNCS[name]
        zs = [z for z in zeros(name, 101) if z > 0][:100]
        w('static const struct bessel_reference %s_reference[] = {' % name)
        for z in zs:
            x0 = float(z)
            for x in (x0, float(mpf(x0) * (1 - mpf(2) ** -20)), float(mpf(x0) * (1 + mpf(2) ** -20))):
                v = mpfr_bessel(kind, n, x)
                w('    {%d, %s, %s},' % (n, float.hex(x), dbl_list(dd(v))))
        w('};')
    for kind in 'jy':
        w('static const struct bessel_reference %sn_reference[] = {' % kind)
        for n in (2, 3, 5, 8, 13, 20, 30, 50):
            # the first three zeros, from the sign changes on a grid
            f = (lambda x, n=n, kind=kind: mpfr_bessel(kind, n, x))
            found = []
            x = mpf(n) + (mpf(1) if kind == 'j' else mpf('0.5'))
            step = mpf('0.25')
            prev = f(x)
            while len(found) < 3:
                x2 = x + step
                cur = f(x2)
                if prev * cur < 0:
                    lo, hi = x, x2
                    for _ in range(40):
                        mid = (lo + hi) / 2
                        if f(mid) * prev > 0:
                            lo = mid
                        else:
                            hi = mid
                    found.append(mpfr_zero(kind, n, lo))
                x, prev = x2, cur
            for z in found:
                x0 = float(z)
                for x in (float(mpf(x0) * (1 - mpf(2) ** -30)), float(mpf(x0) * (1 + mpf(2) ** -20)),
                          float(mpf(x0) * (1 - mpf(2) ** -8))):
                    v = mpfr_bessel(kind, n, x)
                    w('    {%d, %s, %s},' % (n, float.hex(x), dbl_list(dd(v))))
        w('};')
    print('\n'.join(out))


if __name__ == '__main__':
    {'data': gen_data, 'reference': gen_reference}[sys.argv[1]]()
