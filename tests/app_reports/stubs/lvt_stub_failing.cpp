// A report-engine library whose entry point answers a failure.
extern "C" __attribute__((visibility("default"))) long _GetLVTEngine(void** out)
{
    if (out)
        *out = nullptr;
    return static_cast<long>(0x80004005L);
}
