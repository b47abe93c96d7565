#pragma once

// rjl_bench trash [--files N] [--reps K]
//
// The delete button's pass in trash mode against the same pass deleting, on
// one ext4 image mounted through a loop device in a mount namespace of this
// process: N orphaned raw files (10,000 unless told) moved to the home trash
// on the image, to the image's own trash, or unlinked. Prints the median of
// K alternating repetitions of each and their ratio. Needs root; where the
// image cannot be made or mounted it prints why and measures nothing.
int TrashMain(int argc, char** argv);
