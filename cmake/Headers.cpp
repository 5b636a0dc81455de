// The shared precompiled headers are compiled from this file's targets
// (octaroll_test_headers, octaroll_library_headers); it has no code of its own.
