# Sourced by the transport batch jobs ($QUASK_ROOT/bin/.environment): puts
# the suite's programs on the search path of the job.
if [ -n "${QUASK_ROOT:-}" ]; then
  PATH="$QUASK_ROOT/bin:$PATH"
  export PATH
fi
