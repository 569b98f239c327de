# Builds the page with Vite and packs its output as the Brotli-compressed asset table; or, with
# QUORVELLA_PAGE_FROM naming another build tree of this source, uses the page that tree packed.
set(QUORVELLA_PAGE_FROM "" CACHE PATH "A build tree whose packed page this tree uses instead of building its own")
set(QUORVELLA_FRONTEND_DIR ${CMAKE_SOURCE_DIR}/frontend)

if(QUORVELLA_PAGE_FROM)
  set(QUORVELLA_DIST_DIR ${QUORVELLA_PAGE_FROM}/dist)
  set(QUORVELLA_ASSETS_CPP ${QUORVELLA_PAGE_FROM}/embedded_assets.cpp)
  set(QUORVELLA_ASSETS_BLOB ${QUORVELLA_PAGE_FROM}/embedded_assets.bin)
  set(QUORVELLA_ASSETS_ASM ${QUORVELLA_PAGE_FROM}/embedded_assets.S)
  if(NOT EXISTS ${QUORVELLA_ASSETS_CPP} OR NOT EXISTS ${QUORVELLA_ASSETS_BLOB} OR NOT EXISTS ${QUORVELLA_ASSETS_ASM})
    message(FATAL_ERROR "QUORVELLA_PAGE_FROM: ${QUORVELLA_PAGE_FROM} holds no packed page; build that tree first")
  endif()
else()
  set(QUORVELLA_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
  add_subdirectory(src/tools)
  file(GLOB_RECURSE QUORVELLA_FRONTEND_SOURCES CONFIGURE_DEPENDS
    ${QUORVELLA_FRONTEND_DIR}/index/* ${QUORVELLA_FRONTEND_DIR}/styles/*
    ${QUORVELLA_FRONTEND_DIR}/index.html ${QUORVELLA_FRONTEND_DIR}/vite.config.ts ${QUORVELLA_FRONTEND_DIR}/package-lock.json)
  list(FILTER QUORVELLA_FRONTEND_SOURCES EXCLUDE REGEX "\\.test\\.tsx?$")

  # The page's modules, installed from the lock file when missing or older than it.
  find_program(QUORVELLA_NPM npm)
  if(NOT QUORVELLA_NPM)
    message(FATAL_ERROR "npm not found: run scripts/install-deps.sh, which installs Node.js and the page's modules")
  endif()
  set(QUORVELLA_NODE_MODULES_STAMP ${QUORVELLA_FRONTEND_DIR}/node_modules/.package-lock.json)
  add_custom_command(
    OUTPUT ${QUORVELLA_NODE_MODULES_STAMP}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/install-page-modules.sh ${QUORVELLA_FRONTEND_DIR}
    DEPENDS ${QUORVELLA_FRONTEND_DIR}/package-lock.json ${CMAKE_SOURCE_DIR}/cmake/install-page-modules.sh
    COMMENT "Installing the page's modules"
    VERBATIM)

  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/dist.stamp
    COMMAND npx vite build --outDir ${QUORVELLA_DIST_DIR} --emptyOutDir
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/dist.stamp
    WORKING_DIRECTORY ${QUORVELLA_FRONTEND_DIR}
    DEPENDS ${QUORVELLA_FRONTEND_SOURCES} ${QUORVELLA_NODE_MODULES_STAMP}
    COMMENT "Building the page"
    VERBATIM)

  set(QUORVELLA_ASSETS_CPP ${CMAKE_BINARY_DIR}/embedded_assets.cpp)
  set(QUORVELLA_ASSETS_BLOB ${CMAKE_BINARY_DIR}/embedded_assets.bin)
  set(QUORVELLA_ASSETS_ASM ${CMAKE_BINARY_DIR}/embedded_assets.S)
  add_custom_command(
    OUTPUT ${QUORVELLA_ASSETS_CPP} ${QUORVELLA_ASSETS_BLOB} ${QUORVELLA_ASSETS_ASM}
    COMMAND quorvella-pack-assets ${QUORVELLA_DIST_DIR} ${QUORVELLA_ASSETS_CPP} ${QUORVELLA_ASSETS_BLOB} ${QUORVELLA_ASSETS_ASM}
    DEPENDS quorvella-pack-assets ${CMAKE_BINARY_DIR}/dist.stamp
    COMMENT "Packing the page"
    VERBATIM)
  # The packed page alone (`ninja quorvella_page`), which other trees can take before this one is built.
  add_custom_target(quorvella_page DEPENDS ${QUORVELLA_ASSETS_CPP} ${QUORVELLA_ASSETS_BLOB} ${QUORVELLA_ASSETS_ASM})
endif()

add_library(quorvella_assets STATIC ${QUORVELLA_ASSETS_CPP} ${QUORVELLA_ASSETS_ASM})
target_link_libraries(quorvella_assets PUBLIC quorvella_host)
if(TARGET quorvella_page)
  add_dependencies(quorvella_assets quorvella_page)
endif()
quorvella_warnings(quorvella_assets)
set_source_files_properties(${QUORVELLA_ASSETS_ASM} PROPERTIES OBJECT_DEPENDS ${QUORVELLA_ASSETS_BLOB})
