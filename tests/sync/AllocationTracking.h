#pragma once

#include <cstddef>

// What the test program allocates through operator new: the largest single allocation while tracking
// is on (shows that a false count in received bytes reserves nothing), and the bytes held at a time
// (shows that a queue stays within its bound). The test program's operators new and delete sit on
// malloc and free.
void StartTrackingAllocations();
// Stops tracking and answers the largest allocation seen since the start.
size_t StopTrackingAllocations();
// The bytes allocated and not yet freed now, by every thread.
size_t HeldAllocationBytes();
// The most bytes held at once since StartTrackingAllocations (while tracking).
size_t PeakHeldAllocationBytes();
