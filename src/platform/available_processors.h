#pragma once
// The processors this process may run on: its affinity mask (taskset, a container's cpuset),
// else the ones online; at least 1.
int AvailableProcessors();
