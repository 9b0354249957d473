// The buffer_* built-ins: creation and deletion, typed reads and writes, seeking, copying and
// filling, files (also asynchronous), Base64, digests, surfaces and vertex buffers.
//
// Each built-in sets its default result, then checks the argument count, the argument kinds
// (numbers exactly VALUE_REAL, texts exactly VALUE_STRING) and the buffer number; the first
// failure is a non-fatal run-time error and the default result stays.
#pragma once

// Registers the buffer built-ins with the built-in registry.
void InitBufferFunctions();
