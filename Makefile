# The two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: run test build program configure deps clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset dev >/dev/null

# Everything: the program, the tests, the local site and the benchmarks.
build: configure
	@cmake --build --preset dev -j $(JOBS)

# Only what the program itself needs, so the first window does not wait for the tests.
program: configure
	@cmake --build --preset dev -j $(JOBS) --target vantrel

run: program
	./build/dev/vantrel

test: build
	@cd build/dev && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Deletes the build, never the auction list that `make run` keeps beside the program: build/dev/vantrel.data
# and the copies set aside from it (vantrel.data.*) stay, in their folder.
clean:
	@if [ -d build ]; then \
		find build -mindepth 1 -maxdepth 1 ! -name dev -exec rm -rf {} +; \
		if [ -d build/dev ]; then find build/dev -mindepth 1 -maxdepth 1 ! -name 'vantrel.data*' -exec rm -rf {} +; fi; \
	fi
