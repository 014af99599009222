// The lock that keeps writers appending to one file at the same moment from
// writing into each other's pieces.
#pragma once

namespace rotor {

// Takes the whole of the regular file open on `fd` for this opening alone,
// until the file is closed; nothing is said when it is not had, and the
// file is then written unlocked, as by any writer that does not lock.
void lock_for_writing(int fd);

}  // namespace rotor
