#!/usr/bin/env python3
"""The slowest inputs we know for each formula: a body weight of 83.27 kg and a total of
DIGITS significant digits (4,800 by default; a text has at most 4,933) that brings the score
within about 10^-DIGITS of 500.00005, the cut between 500.0000 and 500.0001 at four places,
where the exact path must carry every digit to decide the rounding. The total is the exact
solution of score = 500.00005 cut after DIGITS digits, worked out with mpmath (package
python3-mpmath) at DIGITS + 200 digits. With WEIGHT_DIGITS, the body weight has as many:
83.27 and a last digit 1.

Prints one line a formula: name<TAB>sex<TAB>body weight<TAB>total (0 men, 1 women).
Usage: slow_inputs.py [DIGITS [WEIGHT_DIGITS]]"""
import sys

sys.set_int_max_str_digits(0)  # texts of thousands of digits

from mpmath import exp, log, mp, mpf

digits = int(sys.argv[1]) if len(sys.argv) > 1 else 4800
mp.dps = digits + 200
weight_digits = int(sys.argv[2]) if len(sys.argv) > 2 else 0
weight = '83.27' + ('0' * (weight_digits - 5) + '1' if weight_digits > 5 else '')
x = mpf(weight)
cut = mpf('500.00005')


def poly(coefficients, at):
    return sum(mpf(c) * at ** i for i, c in enumerate(coefficients))


# Each formula's coefficient at 83.27 kg, score = total x coefficient (IPF points apart): the
# published decimals as calc/ has them, for the sex whose formula is the slower one.
wilks_men = ['-216.0475144', '16.2606339', '-0.002388645', '-0.00113732', '7.01863E-06', '-1.291E-08']
wilks_women = ['594.31747775582', '-27.23842536447', '0.82112226871', '-0.00930733913', '4.731582E-05',
               '-9.054E-08']
dots_men = ['-307.75076', '24.0900756', '-0.1918759221', '0.0007391293', '-0.0000010930']
wilks2020_men = ['47.4617885411949', '8.47206137941125', '0.073694103462609', '-0.00139583381094385',
                 '7.07665973070743e-6', '-1.20804336482315e-8']
schwartz = ['6.31926', '-0.262349', '0.511550e-2', '-0.519738e-4', '0.267626e-6', '-0.540132e-9', '-0.728875e-13']
malone = mpf('106.011586323613') * x ** mpf('-1.293027130579051') + mpf('0.322935585328304')
coefficients = {
    'wilks': (0, 500 / poly(wilks_men, x)),
    'dots': (0, 500 / poly(dots_men, x)),
    'gl': (0, 100 / (mpf('1199.72839') - mpf('1025.18162') * exp(-mpf('0.009210') * x))),
    'wilks2020': (0, 600 / poly(wilks2020_men, x)),
    'glossbrenner': (1, (malone + 500 / poly(wilks_women, x)) / 2),
    'schwartzmalone': (1, malone),
    'reshel': (0, mpf('23740.8329088123') * (x + mpf('-9.75618720662844')) ** mpf('-2.68445158813578')
               + mpf('0.787990994925928')),
    'nasa': (0, (mpf('0.00620912') * x + mpf('0.565697')) / x),
    'ah': (0, mpf('3.2695') / (log(x) / log(10)) ** mpf('1.95')),
    'mcculloch': (0, 500 / poly(dots_men, x)),  # no age: DOTS x 1
}


def text(value):
    """`value` cut after `digits` significant digits, as a plain decimal."""
    scaled = mp.nstr(value, digits + 50, strip_zeros=False, min_fixed=-1, max_fixed=digits + 100)
    whole, _, fraction = scaled.partition('.')
    significant = len(whole.lstrip('0'))
    return whole + '.' + fraction[:digits - significant]


for name, (sex, coefficient) in coefficients.items():
    print(f'{name}\t{sex}\t{weight}\t{text(cut / coefficient)}')
# IPF points, men raw full power: 500 + 100 (total - (m1 ln x - m2)) / (d1 ln x - d2) = cut.
m1, m2, d1, d2 = (mpf(v) for v in ('310.67', '857.785', '53.216', '147.0835'))
print(f'ipf\t0\t{weight}\t{text((cut - 500) * (d1 * log(x) - d2) / 100 + m1 * log(x) - m2)}')
