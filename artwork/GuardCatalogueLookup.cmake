# Makes getNamedResourceOriginalFilename of the generated catalogue answer nullptr for a null
# name (the framework's generator hands the name straight to strcmp). Fails loudly when the
# generated code no longer has the expected shape, rather than compiling an unguarded lookup.
if(NOT CATALOGUE_SOURCE)
    message(FATAL_ERROR "GuardCatalogueLookup: CATALOGUE_SOURCE is not set")
endif()

file(READ "${CATALOGUE_SOURCE}" source)
set(signature "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)\n{\n")
set(guard "    if (resourceNameUTF8 == nullptr)\n        return nullptr;\n\n")

string(FIND "${source}" "${signature}${guard}" already)
if(already GREATER -1)
    return()
endif()

string(FIND "${source}" "${signature}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "GuardCatalogueLookup: no getNamedResourceOriginalFilename definition in ${CATALOGUE_SOURCE}")
endif()

string(REPLACE "${signature}" "${signature}${guard}" source "${source}")
file(WRITE "${CATALOGUE_SOURCE}" "${source}")
