# The two commands a newcomer needs: make test, make run.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build test run clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Analyses the start position for about ten seconds, printing the reports as they arrive.
run: build
	$(BUILD)/vardle analyse --seconds 10

clean:
	rm -rf $(BUILD)
