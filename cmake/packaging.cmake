# What a release ships, and the packages cpack makes of it:
#   Linux:   cpack -G DEB  ->  zenlith2_<version>_amd64.deb
#   Windows: cpack -G ZIP  ->  zenlith2-<version>-windows-x64.zip
# (tools/release.sh builds both from a clean tree.)
set(ZENLITH_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

set(CPACK_PACKAGE_NAME zenlith2)
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated OpenGL starfield screen saver with music")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if(NOT WIN32)
  include(GNUInstallDirs)
  # The command-line tools beside the saver, and the pages of all four.
  set(zenlith_tools zenlith-decode zenlith-playlist)
  if(TARGET zenlith-snapshot)
    list(APPEND zenlith_tools zenlith-snapshot)
  endif()
  install(TARGETS ${zenlith_tools} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/tools/zenlith_decode/zenlith-decode.1
                ${PROJECT_SOURCE_DIR}/tools/zenlith_playlist/zenlith-playlist.1
                ${PROJECT_SOURCE_DIR}/tools/snapshot/zenlith-snapshot.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zenlith2)
  install(FILES ${ZENLITH_PACKAGING_DIR}/debian/copyright
                ${ZENLITH_PACKAGING_DIR}/debian/changelog
          DESTINATION ${doc_dir})

  # Debian compresses manual pages and change logs (gzip -9n: no time stamp,
  # so the same tree gives the same package); a plain install keeps them as
  # they are. This runs after every other install rule.
  set(compressed ${CMAKE_INSTALL_MANDIR}/man6/zenlith2.6 ${doc_dir}/changelog)
  foreach(tool zenlith-decode zenlith-playlist zenlith-snapshot)
    list(APPEND compressed ${CMAKE_INSTALL_MANDIR}/man1/${tool}.1)
  endforeach()
  install(CODE "
    if(ZENLITH_COMPRESS_DOCUMENTATION)
      foreach(file ${compressed})
        set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\")
        execute_process(COMMAND gzip -9nf \"\${file}\" RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"gzip \${file} failed\")
        endif()
      endforeach()
    endif()")

  set(CPACK_GENERATOR DEB)
  set(CPACK_CUSTOM_INSTALL_VARIABLES ZENLITH_COMPRESS_DOCUMENTATION=ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zenlith2 GL developers <zenlith2@example.org>")
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
  # The synopsis is the summary above; cpack indents these lines.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "A full-screen, animated OpenGL starfield: a textured still background or a
tunnel flown through, hundreds of drifting, twinkling stars and big glowing
star discs that glide, pulse and shed trails. While it runs it can play
playlists of MPEG audio files (Layers I, II and III, decoded by its own
decoder) through ALSA, and other media through GStreamer.

It runs as an XScreenSaver hack (its settings panel appears in
xscreensaver-settings) or on its own. The package also holds
zenlith-decode (MPEG audio to WAV), zenlith-playlist (the playlist editor
for a terminal) and zenlith-snapshot (one frame of the picture as a PNG).")
else()
  # The zip: the saver stripped, its debug information in a file of its own
  # beside the build (named in the .scr by a debug link), the guide and the
  # licence with Windows line ends.
  find_program(ZENLITH_OBJCOPY NAMES ${CMAKE_OBJCOPY} x86_64-w64-mingw32-objcopy REQUIRED)
  set(release_dir ${PROJECT_BINARY_DIR}/release)
  add_custom_command(
    OUTPUT ${release_dir}/zenlith2.scr ${release_dir}/zenlith2.scr.debug
    COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
    COMMAND ${ZENLITH_OBJCOPY} --only-keep-debug $<TARGET_FILE:zenlith2_scr> zenlith2.scr.debug
    COMMAND ${ZENLITH_OBJCOPY} --strip-all --add-gnu-debuglink=zenlith2.scr.debug
            $<TARGET_FILE:zenlith2_scr> zenlith2.scr
    WORKING_DIRECTORY ${release_dir}
    DEPENDS zenlith2_scr
    COMMENT "Stripping zenlith2.scr, its debug information into zenlith2.scr.debug")
  add_custom_target(zenlith2_scr_stripped ALL DEPENDS ${release_dir}/zenlith2.scr)
  configure_file(${ZENLITH_PACKAGING_DIR}/windows/README.txt ${release_dir}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${release_dir}/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${release_dir}/zenlith2.scr ${release_dir}/README.txt ${release_dir}/LICENSE.txt
          DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zenlith2-${PROJECT_VERSION}-windows-x64)
endif()

include(CPack)
