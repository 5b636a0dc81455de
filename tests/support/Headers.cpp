// The test programs' shared headers are compiled once, from this file's
// target (see octaroll_test_headers); it has no code of its own.
