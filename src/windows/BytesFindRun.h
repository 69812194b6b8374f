#pragma once
// The bytes view's model without widgets, the other half: src/bytesview/.
// A find of the bytes window on a thread of its own, so that the window stays live,
// shows how far the find has come and can stop it.
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "bytesview/ByteFind.h"
#include "core/ByteSource.h"

namespace mirvanta {

class FindRun {
 public:
  // Starts at once; Ended is called on Owner's thread once the search is over, even
  // if this run is gone by then. Owner outlives the run.
  FindRun(std::unique_ptr<ByteSource> Source, BytePattern Pattern, bool Forward, Pos From,
          QObject* Owner, std::function<void()> Ended);
  // Stops the search and waits for it: it reads through the pair's handles.
  ~FindRun();
  FindRun(const FindRun&) = delete;
  FindRun& operator=(const FindRun&) = delete;

  void Stop() { Control.Stop = true; }
  bool Finished() const { return Over.load(); }
  // How far it has come, 0 to 1000.
  int Permille() const;
  // Once Finished: the match, -1 for none, kFindStopped when stopped; the search's
  // error is thrown here.
  Pos Result() const;
  Pos PatternSize() const { return static_cast<Pos>(Pattern.Size()); }
  bool Forward() const { return Forward_; }

 private:
  std::unique_ptr<ByteSource> Source;
  BytePattern Pattern;
  bool Forward_;
  Pos From, Total;
  FindControl Control;
  std::atomic<bool> Over{false};
  Pos Hit = -1;
  std::exception_ptr Error;
  std::thread Worker;
};

}  // namespace mirvanta
