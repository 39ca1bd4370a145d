# The sample family's text dictionary and its patch: made at build time by patchkit into the native
# build tree (dictionary/, beside family/), never committed. data/dictionary_patches.inc holds the record made
# from the same files by `patchkit dictrecord`; a native test regenerates it and compares.
set(SAMPLE_DICTIONARY_NAME SLOWNIK.TXT)
set(SAMPLE_DICTIONARY_RESOURCE SLOWNIKSKRYPT)
set(SAMPLE_DICTIONARY_PRODUCTS 12)
set(SAMPLE_DICTIONARY_SEED 7)
set(SAMPLE_DICTIONARY_LINES 90000)
set(SAMPLE_DICTIONARY_GROUPS 400)
# Where the native build puts the two releases (old/, new/) and the script, relative to its root.
set(SAMPLE_DICTIONARY_SUBDIR dictionary)
set(SAMPLE_DICTIONARY_SCRIPT ${SAMPLE_DICTIONARY_RESOURCE}.dod)
