# Shortens the lines of a ctest run and keeps them whole in a log: the
# lines that announce a test's start go, and a result line such as
#    12/599 Test  #34: NAME .............   Passed    0.02 sec
# becomes
#   Passed     0.02 s  NAME
# Every remaining line goes to the file logfile; the screen gets the lines of
# the tests that did not pass, their output and the summary, and with
# verbose=1 the tests that passed as well.
#   ctest ... | awk -v logfile=DIR/test.log -v verbose=0 -f tools/test_lines.awk
function show(line) {
    print line
    fflush()
}
function keep(line) {
    print line > logfile
}
/^ *Start +[0-9]+: / { next }
/^Test project / || /^Internal ctest changing into directory: / { keep($0); next }
/^ *([0-9]+\/[0-9]+ +)?Test +#[0-9]+: / {
    sub(/^ *([0-9]+\/[0-9]+ +)?Test +#[0-9]+: /, "")
    name = $0
    sub(/ .*/, "", name)
    status = substr($0, length(name) + 1)
    sub(/^[ .]*/, "", status)
    sub(/^\*\*\*/, "", status)
    time = status
    sub(/ +[0-9.]+ sec$/, "", status)
    sub(/ sec$/, "", time)
    sub(/.* /, "", time)
    line = sprintf("  %-8s %6s s  %s", status, time, name)
    keep(line)
    if (status != "Passed" || verbose) show(line)
    next
}
/^$/ { if (!blank) { keep($0); show($0) } blank = 1; next }
{ blank = 0; keep($0); show($0) }
