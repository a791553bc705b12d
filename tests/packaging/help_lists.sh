# The lists a program's --help gives, for the checks that keep other texts in step with it
# (the manual page, the package's description). Sourced; each function reads the help text
# from its argument and prints one name a line.

# The formulas: the entries of the section that begins with a line "Formulas...", indented
# by exactly two spaces ("  wilks      the calculator's own: ..."), up to a blank line.
help_formulas() {
  awk '/^Formulas/ { on = 1; next } on && /^$/ { exit } on && /^  [^ ]/ { print $1 }' <<<"$1"
}

# The modes: the option that begins each usage line after the first
# ("       wilks-batch --table [--formula F[,F...]] ...": --table).
help_modes() {
  awk 'NR == 1 { next } /^$/ { exit } /^ +[^ []+ --/ { print $2 }' <<<"$1"
}
