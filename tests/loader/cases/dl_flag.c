/* State shared by the program and libdlslow.so, which needs this library: the program sees the
   slow constructor start and end through it before it can look anything up in libdlslow.so. */
volatile int slow_started, slow_done, slow_runs;
