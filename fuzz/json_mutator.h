#pragma once
#include <cstddef>
#include <cstdint>

// libFuzzer's own byte mutator.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace courier::fuzz {

// A mutation that keeps JSON valid: parses the input, changes one value (a number scaled or
// replaced, a string swapped for a name of the scene format or of the document, a flag flipped,
// a list item dropped, doubled or moved, a key dropped or copied) and writes it back. Bytes that
// are not JSON, or a mutant too long, get the fuzzer's own byte mutations instead. Most mutants
// of a byte mutator stop at the JSON parser; these reach the checker and often the game.
size_t MutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed);

}  // namespace courier::fuzz
