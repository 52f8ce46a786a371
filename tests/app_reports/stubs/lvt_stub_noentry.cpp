// A library that loads but is no report engine: it has no entry point.
extern "C" __attribute__((visibility("default"))) int lvtStubMarker()
{
    return 1;
}
