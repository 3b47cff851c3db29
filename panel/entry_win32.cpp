// The library entry: the runtime starts before it and nothing of the
// gauge's work happens at load or unload.
extern "C" int __stdcall DllMain(void *, unsigned long, void *) {
    return 1;
}
