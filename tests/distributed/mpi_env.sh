# Sourced by the vemora-mpi test scripts: mpirun on this one machine, as
# root when the tests run as root (a container's CI), with more processes
# than cores, over shared memory only. Set here and nowhere in the program.
export OMPI_ALLOW_RUN_AS_ROOT=1
export OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_pml=ob1
export OMPI_MCA_btl=self,vader
export OMPI_MCA_mtl=^ofi
# Threads that wait sleep rather than spin: processes times threads exceed
# the cores.
export OMP_WAIT_POLICY=passive
# More processes than cores: mpirun refuses them by default.
MPIRUN="mpirun --oversubscribe"
# Under the sanitizer runs (scripts/sanitize.sh): Open MPI's libraries,
# built without frame pointers, keep memory past MPI_Finalize that the leak
# checker reports with stacks too short for any suppression to match; leaks
# are not looked for in these runs, memory errors and undefined behaviour
# still are.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi
