# Writes the fuzz targets' seeds into an empty folder, so that a seed no longer written is not
# replayed. Usage: cmake -DWRITER=fuzz_seeds -DSOURCE=<source folder> -DSEEDS=<folder> -P WriteSeeds.cmake
file(REMOVE_RECURSE ${SEEDS})
execute_process(COMMAND ${WRITER} ${SOURCE} ${SEEDS} COMMAND_ERROR_IS_FATAL ANY)
