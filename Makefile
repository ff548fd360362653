# The two commands that set up a fresh machine:
#   make run    installs what is missing, builds, and starts the product
#   make test   installs what is missing, builds, and runs every test
# and the Debian package:
#   make package   builds build-package/pellora_VERSION_ARCH.deb (apt install ./that.deb)
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
PACKAGE_BUILD ?= build-package

.PHONY: deps configure build run test package convert clean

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

package: deps
	bash scripts/build-package $(PACKAGE_BUILD)

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
