#include "app/main_stack.hpp"

#include <pthread.h>
#include <sys/resource.h>

#include <csignal>

namespace kestrol {

namespace {

struct Job {
  const std::function<int()>* body;
  sigset_t mask;  // the caller's, which the body's thread takes up
  int result;
};

void* RunJob(void* arg) {
  Job& job = *static_cast<Job*>(arg);
  ::pthread_sigmask(SIG_SETMASK, &job.mask, nullptr);
  job.result = (*job.body)();
  return nullptr;
}

bool StackLimitAmple() {
  rlimit limit{};
  return ::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         limit.rlim_cur >= kAmpleStackBytes;
}

}  // namespace

int RunOnAmpleStack(const std::function<int()>& body) {
  if (StackLimitAmple()) return body();
  Job job{&body, {}, 0};
  sigset_t all;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &job.mask);
  pthread_attr_t attr;
  ::pthread_attr_init(&attr);
  ::pthread_attr_setstacksize(&attr, kMainStackBytes);
  pthread_t thread;
  const bool started = ::pthread_create(&thread, &attr, RunJob, &job) == 0;
  ::pthread_attr_destroy(&attr);
  if (started) ::pthread_join(thread, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &job.mask, nullptr);
  // Without a thread the body still gets its chance on the stack there is.
  return started ? job.result : body();
}

}  // namespace kestrol
