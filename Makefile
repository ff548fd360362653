# The two commands that set up a fresh machine:
#   make run    installs what is missing, builds, and starts the product
#   make test   installs what is missing, builds, and runs every test
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo

.PHONY: deps configure build run test convert clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD)

run: build
	@if [ -x $(BUILD)/pellora ]; then $(BUILD)/pellora; else $(BUILD)/pellora-convert --help; fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

clean:
	rm -rf $(BUILD)
