// A shared library that is no VST3 plug-in (it has no GetPluginFactory), for the render
// tool's test of bundles that do not load.
extern "C" int calderineNotAPlugin()
{
    return 0;
}
