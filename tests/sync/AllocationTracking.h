#pragma once

#include <cstddef>

// The largest single allocation made through operator new while tracking is on: shows that a false
// count in received bytes reserves nothing. The test program's operators new and delete sit on malloc
// and free.
void StartTrackingAllocations();
// Stops tracking and answers the largest allocation seen since the start.
size_t StopTrackingAllocations();
