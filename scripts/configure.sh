# Sourced by scripts/build.sh and scripts/run.sh: configures the default
# preset quietly, keeping what CMake said in build/configure.log.

# configure_default: the whole log if configuring fails.
configure_default() {
    mkdir -p build
    if ! cmake --preset default >build/configure.log 2>&1; then
        cat build/configure.log >&2
        return 1
    fi
}

# show_configure_warnings: each "CMake Warning" of the log, with its text.
show_configure_warnings() {
    if grep -q '^CMake Warning' build/configure.log; then
        echo "CMake warned while configuring (build/configure.log):" >&2
        sed -n '/^CMake Warning/,/^$/p' build/configure.log >&2
    fi
}
