# Packs the pieces of one catalogue entry from the release archive, for app/pieces.cmake; when that
# fails, says which archive was used and how to point the build at another.
#   cmake -DPATCHKIT=... -DENTRY=E -DFAMILY_DIR=DIR -DDATA_DIR=DIR -DRELEASE_FILE=EE/RR/NAME -DOUT=DIR -P pack-entry.cmake
execute_process(COMMAND ${PATCHKIT} pack-entry --data ${DATA_DIR} ${ENTRY} ${FAMILY_DIR} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    if(NOT EXISTS ${FAMILY_DIR}/${RELEASE_FILE})
        set(problem "has no ${RELEASE_FILE}")
    else()
        set(problem "holds a ${RELEASE_FILE} that is not the release data/catalogue.inc names")
    endif()
    message(FATAL_ERROR "The pieces of catalogue entry ${ENTRY} come from the release archive "
        "${FAMILY_DIR} (FAMILY_DIR), which ${problem}. Point the build at the archive that holds it: "
        "cmake -DFAMILY_DIR=DIR on this build folder, or scripts/build-installer.sh --recipe NAME --archive DIR.")
endif()
