# All third-party dependencies are Debian packages; they are found here and nowhere else.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)  # the server's PostgreSQL store
find_package(nlohmann_json 3 REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
find_package(ICU 70 REQUIRED COMPONENTS uc i18n)  # server name rules: NFC, case folding, look-alike skeleton
# The asset generator writes PNGs with zlib, which comes with libpng (a dependency of SDL2_image's package).
find_package(ZLIB REQUIRED)
if(RAID_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # Throwaway HTTP servers inside tests. Debian ships cpp-httplib compiled, with
  # its own feature defines, so it is used through its pkg-config target.
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(RAID_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
