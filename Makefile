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

# ---- Profile-guided build: an instrumented build searches the bench positions, then the same
# directory is rebuilt with the profile it wrote. clang++ with thin LTO when clang++,
# llvm-profdata and ld.lld are installed, g++ otherwise (PGO_COMPILER=gcc or clang chooses).
# Output in build-pgo/ (vardle, vardle-uci, libvardle.so); the ordinary build is untouched. ----
.PHONY: pgo
PGO_BUILD ?= build-pgo
PGO_TRAINING_DEPTH ?= 8
PGO_COMPILER ?= $(if $(and $(shell command -v clang++),$(shell command -v llvm-profdata),$(shell command -v ld.lld)),clang,gcc)
PGO_RAW_PROFILE = $(abspath $(PGO_BUILD))/bench.profraw
PGO_PROFILE = $(abspath $(PGO_BUILD))/bench.profdata
CLANG_LTO = -flto=thin
CLANG_LTO_LINK = -flto=thin -fuse-ld=lld

pgo:
	rm -rf $(PGO_BUILD)
ifeq ($(PGO_COMPILER),clang)
	cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DVARDLE_TESTS=OFF \
		-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$(CLANG_LTO) -fprofile-instr-generate" \
		-DCMAKE_EXE_LINKER_FLAGS="$(CLANG_LTO_LINK) -fprofile-instr-generate" \
		-DCMAKE_SHARED_LINKER_FLAGS="$(CLANG_LTO_LINK) -fprofile-instr-generate" $(CMAKE_FLAGS)
	cmake --build $(PGO_BUILD) -j $(JOBS) --target vardle vardle-uci
	LLVM_PROFILE_FILE=$(PGO_RAW_PROFILE) $(PGO_BUILD)/vardle bench $(PGO_TRAINING_DEPTH) > /dev/null 2>&1
	llvm-profdata merge -o $(PGO_PROFILE) $(PGO_RAW_PROFILE)
	cmake -S . -B $(PGO_BUILD) \
		-DCMAKE_CXX_FLAGS="$(CLANG_LTO) -fprofile-instr-use=$(PGO_PROFILE) -Wno-profile-instr-unprofiled -Wno-profile-instr-out-of-date" \
		-DCMAKE_EXE_LINKER_FLAGS="$(CLANG_LTO_LINK)" -DCMAKE_SHARED_LINKER_FLAGS="$(CLANG_LTO_LINK)"
else
	cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DVARDLE_TESTS=OFF \
		-DCMAKE_CXX_FLAGS="-fprofile-generate -fprofile-update=single" $(CMAKE_FLAGS)
	cmake --build $(PGO_BUILD) -j $(JOBS) --target vardle vardle-uci
	$(PGO_BUILD)/vardle bench $(PGO_TRAINING_DEPTH) > /dev/null 2>&1
	cmake -S . -B $(PGO_BUILD) -DCMAKE_CXX_FLAGS="-fprofile-use -fprofile-partial-training -Wno-missing-profile"
endif
	cmake --build $(PGO_BUILD) -j $(JOBS) --target vardle vardle-uci
	$(PGO_BUILD)/vardle bench | tail -2

# ---- Installation on Linux: the library, its header, vardle.pc and the two programs ----
.PHONY: install
PREFIX ?= /usr/local

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# ---- Windows cross builds (apt-get install g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine64) ----
# build-windows/x86/Vardle.dll, build-windows/x64/Vardle.dll and build-windows/x64/vardle-uci.exe.
.PHONY: windows windows-test
WINDOWS_BUILD ?= build-windows

windows:
	cmake -S . -B $(WINDOWS_BUILD)/x86 -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD)/x86 -j $(JOBS)
	cmake -S . -B $(WINDOWS_BUILD)/x64 -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD)/x64 -j $(JOBS)

# The tables of every binary; the 64-bit host test and a UCI session under wine.
windows-test: windows
	ctest --test-dir $(WINDOWS_BUILD)/x86 --output-on-failure
	ctest --test-dir $(WINDOWS_BUILD)/x64 --output-on-failure

# ---- WebAssembly (apt-get install emscripten): web/dist/vardle.wasm and its loader, then the
# npm package, its tests and the analysis page (web/, docs/web.md) ----
.PHONY: wasm web-test web-serve
WASM_BUILD ?= build-wasm
# Debian's emscripten runs its JavaScript tools with the node on PATH and finds their modules
# (acorn) among Debian's node packages, which a node installed from elsewhere does not search.
export NODE_PATH := $(NODE_PATH)$(if $(NODE_PATH),:)/usr/share/nodejs

# Two modules: vardle.wasm for any page, vardle-shared.wasm on shared memory for pages that are
# cross-origin isolated and for Node (its objects are compiled with atomics, in a build of its own).
wasm:
	emcmake cmake -S . -B $(WASM_BUILD) -DCMAKE_BUILD_TYPE=Release -DVARDLE_TESTS=OFF \
		-DVARDLE_USE_GAVIOTA=OFF $(CMAKE_FLAGS)
	cmake --build $(WASM_BUILD) -j $(JOBS)
	emcmake cmake -S . -B $(WASM_BUILD)-shared -DCMAKE_BUILD_TYPE=Release -DVARDLE_TESTS=OFF \
		-DVARDLE_USE_GAVIOTA=OFF -DVARDLE_WASM_SHARED=ON $(CMAKE_FLAGS)
	cmake --build $(WASM_BUILD)-shared -j $(JOBS)

# npm ci once, for the build tools the page and the tests use.
WEB_NODE_MODULES = cd web && { [ -d node_modules ] || npm ci --no-audit --no-fund; }
WEB_PORT ?= 8032

web-test:
	$(WEB_NODE_MODULES) && npm test

# The analysis page on http://127.0.0.1:$(WEB_PORT)/, cross-origin isolated.
web-serve: wasm
	$(WEB_NODE_MODULES) && node page/build.mjs && node scripts/serve.mjs $(WEB_PORT)

# ---- Release archives: dist/vardle-VERSION-{linux-x86_64.tar.gz,windows-x86.zip,
# windows-x64.zip} and dist/SHA256SUMS; the Linux programs are the profile-guided build, checked
# to search the ordinary build's tree. dist-test unpacks them and uses them as a downloader
# would (tests/dist/dist_test.sh). ----
.PHONY: dist dist-test

dist: build pgo windows
	BUILD=$(BUILD) PGO_BUILD=$(PGO_BUILD) WINDOWS_BUILD=$(WINDOWS_BUILD) bash tools/dist.sh

dist-test: dist
	bash tests/dist/dist_test.sh dist $(BUILD)
