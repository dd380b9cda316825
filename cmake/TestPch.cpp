// The program that makes the test programs' shared precompiled header;
// it has no tests of its own.
