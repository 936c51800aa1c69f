// Compiled with pie-render's include paths, so that the build fails when the
// tool could see more than a host is given: the exported header, the shared
// declarations and the reference host, and none of the plug-in's own headers
// (its records change with every build of it).
#if !__has_include("plugin/dorna.h") || !__has_include("host/chart_host.h") || \
    !__has_include("refhost/ref_host.h")
#error "pie-render must see the boundary headers and the reference host"
#endif
#if __has_include("model/pie_info.h") || __has_include("layout/layout_pies.h") || \
    __has_include("draw/draw_pie.h") || __has_include("plugin/plot_methods.h") ||   \
    __has_include("core/numeric.h") || __has_include("refhost/host_state.h")
#error "pie-render can see the plug-in's private headers"
#endif
