// The formulas as every peer computes them: in doubles, with the C library's logarithm,
// exponential and power, from strtod to snprintf. The comparison's other side, and nothing
// else: not exact, not used by any program.
#pragma once

#include <cmath>

namespace doubles {

inline double Clamp(double x, double low, double high) { return x < low ? low : x > high ? high : x; }

inline double Poly(const double* c, int n, double x)
{
    double sum = c[n - 1];
    for (int i = n - 2; i >= 0; --i)
        sum = sum * x + c[i];
    return sum;
}

inline double Wilks(bool men, double x, double t)
{
    static const double m[] = {-216.0475144, 16.2606339, -0.002388645, -0.00113732, 7.01863E-06, -1.291E-08};
    static const double w[] = {594.31747775582, -27.23842536447, 0.82112226871, -0.00930733913, 4.731582E-05, -9.054E-08};
    return t * 500 / Poly(men ? m : w, 6, x);
}

inline double Dots(bool men, double x, double t)
{
    static const double m[] = {-307.75076, 24.0900756, -0.1918759221, 0.0007391293, -0.0000010930};
    static const double w[] = {-57.96288, 13.6175032, -0.1126655495, 0.0005158568, -0.0000010706};
    return t * 500 / Poly(men ? m : w, 5, Clamp(x, 40, men ? 210 : 150));
}

inline double Wilks2020(bool men, double x, double t)
{
    static const double m[] = {47.4617885411949, 8.47206137941125, 0.073694103462609, -0.00139583381094385,
                               7.07665973070743e-6, -1.20804336482315e-8};
    static const double w[] = {-125.425539779509, 13.7121941940668, -0.0330725063103405, -0.0010504000506583,
                               9.38773881462799e-6, -2.3334613884954e-8};
    if (x == 0 || t == 0)
        return 0;
    return t * 600 / Poly(men ? m : w, 6, Clamp(x, 40, men ? 200.95 : 150.95));
}

inline double IpfGl(bool men, double x, double t)
{
    if (x < 35 || t == 0)
        return 0;
    const double a = men ? 1199.72839 : 610.32796, b = men ? 1025.18162 : 1045.59282, c = men ? 0.009210 : 0.03048;
    const double d = a - b * std::exp(-c * x);
    return d <= 0 ? 0 : t * 100 / d;
}

inline double IpfPoints(bool men, double x, double t)
{
    if (x < 40)
        return 0;
    const double m1 = men ? 310.67 : 125.1435, m2 = men ? 857.785 : 228.03;
    const double d1 = men ? 53.216 : 34.5246, d2 = men ? 147.0835 : 86.8301;
    const double l = std::log(x);
    const double p = 500 + 100 * (t - (m1 * l - m2)) / (d1 * l - d2);
    return p < 0 ? 0 : p;
}

inline double Schwartz(double x)
{
    static const double c[] = {6.31926, -0.262349, 0.511550e-2, -0.519738e-4, 0.267626e-6, -0.540132e-9, -0.728875e-13};
    x = Clamp(x, 40, 166);
    if (x <= 126)
        return Poly(c, 7, x);
    if (x <= 136)
        return 0.5210 - 0.0012 * (x - 125);
    if (x <= 146)
        return 0.5090 - 0.0011 * (x - 135);
    if (x <= 156)
        return 0.4980 - 0.0010 * (x - 145);
    return 0.4879 - 0.00088185 * (x - 155);
}

inline double Malone(double x)
{
    return 106.011586323613 * std::pow(x < 29.24 ? 29.24 : x, -1.293027130579051) + 0.322935585328304;
}

inline double SchwartzMalone(bool men, double x, double t)
{
    if (x == 0 || t == 0)
        return 0;
    return t * (men ? Schwartz(x) : Malone(x));
}

inline double Glossbrenner(bool men, double x, double t)
{
    if (x == 0 || t == 0)
        return 0;
    if (men)
        return t * (Schwartz(x) + (x < 153.05 ? Wilks(true, Clamp(x, 40, 201.9), 1)
                                              : 0.676940740094416 - 0.000821668402557 * x)) / 2;
    return t * (Malone(x) + (x < 106.3 ? Wilks(false, Clamp(x, 26.51, 154.53), 1)
                                       : 0.852664892884785 - 0.000313738002024 * x)) / 2;
}

inline double Reshel(bool men, double x, double t)
{
    if (x == 0 || t == 0)
        return 0;
    if (men)
        return t * (23740.8329088123 * std::pow(Clamp(x, 50, 174.75) - 9.75618720662844, -2.68445158813578) +
                    0.787990994925928);
    return t * (239.894659799145 * std::pow(Clamp(x, 40, 118.75) - 20.5105859285582, -1.61417872668708) +
                1.16052601684125);
}

inline double Nasa(bool, double x, double t)
{
    if (x < 30 || t == 0)
        return 0;
    return t / x * (0.00620912 * x + 0.565697);
}

inline double Ah(bool men, double x, double t)
{
    if (x == 0 || t == 0)
        return 0;
    return men ? t * 3.2695 / std::pow(std::log10(Clamp(x, 32, 157)), 1.95)
               : t * 2.7566 / std::pow(std::log10(Clamp(x, 28, 112)), 1.8);
}

} // namespace doubles
