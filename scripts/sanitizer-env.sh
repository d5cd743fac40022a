# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: the runtime options of
# the sanitizers, strict. Every report stops the process with exit status 86,
# which no program of ours uses, so a test that expects a failure status
# cannot mistake a report for the failure it expects.
_supp="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:exitcode=86:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_odr_violation=2:strict_string_checks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=86:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$_supp:exitcode=86:print_suppressions=0"
# Clang's runtimes name frames through llvm-symbolizer; g++'s have their own.
if [ -x /usr/bin/llvm-symbolizer-14 ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
fi
unset _supp
