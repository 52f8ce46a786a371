# Compile and link options of a fuzzing build: AddressSanitizer and
# UndefinedBehaviorSanitizer everywhere, libFuzzer's coverage in every object.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "STKT_FUZZ needs clang (configure with CMAKE_CXX_COMPILER=clang++)")
endif()
add_compile_options(-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
