# Writes `count` input lines for the batch scorer (sex<TAB>body weight<TAB>total), drawn
# from `seed` so that the hard cases are frequent: 19- and 20-digit mantissas, long texts,
# halfway-looking digits, exponents, values at the edges of the weight ranges, overflowing
# totals, subnormals, zeros of both signs, spaces, malformed texts and malformed lines.
#   awk -v count=4000 -v seed=1 -f make_lines.awk
function pick(n) { return int(rand() * n) }

function digits(n,    s) {
    s = ""
    while (n-- > 0)
        s = s pick(10)
    return s
}

# `whole` with a point and `n` random digits after it (sometimes a bare point).
function decimal(whole, n) {
    return n > 0 || pick(8) == 0 ? whole "." digits(n) : whole
}

# Digits that end in a 5 after a run of zeros or nines: close to a tie between two values.
function nearTie(whole,    s, run, filler) {
    filler = pick(2) ? "0" : "9"
    s = whole "." digits(pick(12))
    for (run = 4 + pick(20); run > 0; --run)
        s = s filler
    return s "5" (pick(3) ? "" : digits(1 + pick(4)))
}

# The same value with the point moved `shift` places left and an exponent saying so.
function shifted(whole, n, shift,    text) {
    text = decimal(whole, n)
    sub(/\./, "", text)
    if (shift < length(whole))
        text = substr(text, 1, length(whole) - shift) "." substr(text, length(whole) - shift + 1)
    return text (pick(2) ? "E" : "e") (shift > 0 && pick(3) == 0 ? "+" : "") shift
}

function zeros(n,    s) {
    s = ""
    while (n-- > 0)
        s = s "0"
    return s
}

# A text for a value between `low` and `high` most of the time.
function number(low, high,    kind, whole) {
    kind = pick(20)
    whole = int(low + rand() * (high - low)) ""
    if (kind < 6)
        return decimal(whole, pick(6))
    if (kind < 9)
        return decimal(whole, 19 - length(whole) + pick(2)) # 19 and 20 significant digits
    if (kind < 11)
        return decimal(whole, 20 + pick(300))
    if (kind < 13)
        return nearTie(whole)
    if (kind < 15)
        return shifted(whole, pick(20), pick(length(whole) + 1))
    if (kind == 15)
        return (pick(3) ? " " : "") decimal(whole, pick(8)) (pick(3) ? " " : "")
    if (kind == 16)
        return shifted(1 + pick(9), pick(25), pick(2) ? -(4920 + pick(20)) : 4930 + pick(30))
    if (kind == 17)
        return edge[1 + pick(edges)]
    if (kind == 18)
        return zeros(1 + pick(40)) decimal(whole, pick(10))
    return "0." zeros(pick(3)) whole digits(pick(10)) "E" (length(whole) + 1 + pick(4))
}

BEGIN {
    srand(seed)
    edges = split("0|-0|0.0|-0.000|1e2| 1e2 |.5|5.|+5|-5|1E4933|3E4929|1.18973149535723176502e4932|" \
                  "1e-4951|3.6451995318824746025e-4951|1e-4960|2e-4951|abc||.|-|E5|1e|1 2|35|205|30|150|" \
                  "34.99999999999999999999|205.00000000000000000001|29.9999999999999999999|" \
                  "150.000000000000000000000001|1e9999999999|00000000000000000000082.5", edge, "|")
    split("0|1|МУЖ|ЖЕН", sexes, "|")
    for (line = 0; line < count; ++line) {
        sex = sexes[1 + pick(4)]
        if (pick(200) == 0) {
            print pick(2) ? "2\t100\t700" : sex "\t100"
            continue
        }
        weight = number(sex == "1" || sex == "ЖЕН" ? 28 : 33, sex == "1" || sex == "ЖЕН" ? 152 : 207)
        total = pick(50) == 0 ? shifted(1 + pick(9), pick(20), -(4925 + pick(10))) : number(1, 1500)
        print sex "\t" weight "\t" total
    }
}
