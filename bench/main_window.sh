# Shared by the desktop benchmarks (sourced): the started program's main window, found,
# activated and filled in with body weight 100 and total 700; prints the window's id.
fill_main_window() { # pid
  local wid=
  for _ in $(seq 100); do
    wid=$(xdotool search --pid "$1" --onlyvisible --name "Самый точный" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  xdotool mousemove --window "$wid" 100 50 click 1 type 100
  xdotool mousemove --window "$wid" 165 50 click 1 type 700
  echo "$wid"
}
