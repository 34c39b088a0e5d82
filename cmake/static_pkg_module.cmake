# tamboro_static_pkg_module(NAME module): the target PkgConfig::NAME, as
# pkg_check_modules(NAME IMPORTED_TARGET module) makes it, but for a static
# link: pkg-config --static names every library below the module (for
# libsndfile: FLAC, Ogg, Vorbis, Opus, libssp) in the order the linker needs.
function(tamboro_static_pkg_module name module)
  pkg_check_modules(${name} REQUIRED ${module})
  list(TRANSFORM ${name}_STATIC_LIBRARIES PREPEND -l OUTPUT_VARIABLE libraries)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${${name}_STATIC_INCLUDE_DIRS}"
    INTERFACE_COMPILE_OPTIONS "${${name}_STATIC_CFLAGS_OTHER}"
    INTERFACE_LINK_DIRECTORIES "${${name}_STATIC_LIBRARY_DIRS}"
    INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()
