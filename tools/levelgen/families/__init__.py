"""The level families of tools/levelgen/generate.py, one module per kind."""
