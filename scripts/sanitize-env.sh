# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: the one build folder both use and the
# sanitizer settings every program run from them gets (tests pass them on to the game).
SAN_BUILD=${SAN_BUILD:-build-asan}
SAN_JOBS=${SAN_JOBS:-$(nproc)}
SAN_CXX=$(command -v clang++ || command -v clang++-14 || true)
SAN_CC=$(command -v clang || command -v clang-14 || true)

# Leaks are checked; only the OpenGL/EGL driver's own are let through, by library name.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-driver.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The GL loader opens the Mesa driver at run time and closes it before the leak check, so
# the driver's leaks would show as "<unknown module>" and no suppression could name them.
# Loaded up front, the driver stays mapped to the end and its leaks keep their library names.
# Used for the test run only (san_driver_preload ctest ...), not for the build.
san_driver_preload() {
  local libs="" l
  for l in /usr/lib/*/dri/swrast_dri.so /usr/lib/*/libEGL_mesa.so.0 /usr/lib/*/libGLX_mesa.so.0; do
    if [ -e "$l" ]; then libs=${libs:+$libs:}$l; fi
  done
  LD_PRELOAD=${libs}${LD_PRELOAD:+:$LD_PRELOAD} "$@"
}

# Configures (once; later runs keep the cache) and builds `$@` in $SAN_BUILD. Optimised
# lightly (-O1, line tables only): the sanitizers' checks dominate the run time anyway and
# full optimisation with debug information would double the compile on a small machine.
san_build() {
  if [ ! -f "$SAN_BUILD/CMakeCache.txt" ]; then
    local fuzz=OFF
    if [ -n "$SAN_CXX" ]; then fuzz=ON; fi
    cmake -S . -B "$SAN_BUILD" -G Ninja ${SAN_CXX:+-DCMAKE_CXX_COMPILER="$SAN_CXX" -DCMAKE_C_COMPILER="$SAN_CC"} \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DCOGMARCH_SANITIZE=ON -DCOGMARCH_FUZZ="$fuzz" -DCOGMARCH_BENCH=OFF \
      -DCOGMARCH_WERROR="${COGMARCH_WERROR:-ON}" >/dev/null
  fi
  cmake --build "$SAN_BUILD" -j "$SAN_JOBS" "$@"
}
