# Convenience targets over tools/: `make`, `make test`, `make install PREFIX=/opt/kest`.
PREFIX ?= /usr/local/kest

all:
	tools/setup

test:
	tools/test

install:
	KEST_SETUP_QUIET=1 tools/setup
	cmake --install build/target --prefix "$(PREFIX)"

clean:
	rm -rf build out

.PHONY: all test install clean
