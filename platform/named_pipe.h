// Reading a named pipe (a FIFO) given as a file without waiting for ever: opening one for
// reading blocks until some program opens it for writing, which may never happen.
#ifndef ORVA_PLATFORM_NAMED_PIPE_H
#define ORVA_PLATFORM_NAMED_PIPE_H

#include <string>

namespace orva {

// The pipe at a path, held open for reading from construction to destruction without blocking,
// so that a later ordinary open of the same path finds a writer at once and none of the data is
// lost in between. For anything that is not a named pipe it holds nothing.
class PipeHold {
 public:
  explicit PipeHold(const std::string& path);
  ~PipeHold();
  PipeHold(const PipeHold&) = delete;
  PipeHold& operator=(const PipeHold&) = delete;

  // True when `path` named a named pipe.
  bool is_pipe() const { return fd_ >= 0; }
  // Waits at most `milliseconds` for the pipe's first data or its end (a writer that came and
  // went). True when either came, or when nothing is held; false when nothing came in that time.
  bool wait_for_data(int milliseconds) const;

 private:
  int fd_ = -1;
};

}  // namespace orva

#endif  // ORVA_PLATFORM_NAMED_PIPE_H
