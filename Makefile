# Thin wrappers: the real build is CMake + Ninja.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# ccache speeds up rebuilds where it is installed; the build never needs it.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache,)

# The core library, the windows' rules and their unit tests built with ASan and UBSan, in a build
# folder of their own.
SANITIZE_DIR ?= build-sanitize

.PHONY: all setup configure build run test sanitize clean

all: build

setup:
	@scripts/setup

# Line tables only, compressed in the executables: a crash's backtrace still names file and line,
# and the hundred-odd test programs stay small enough for a modest disk.
configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
		-DCMAKE_EXE_LINKER_FLAGS="-Wl,--compress-debug-sections=zlib" $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/src/quobra

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# -O1 with line tables: quick to build, and the reports still name file and line.
sanitize: setup
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
		-DQUOBRA_SANITIZE=ON $(LAUNCHER) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ctest -L unit --output-on-failure -j $(JOBS)

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
