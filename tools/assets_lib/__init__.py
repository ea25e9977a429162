"""Generators for the pictures embedded in the program (see tools/make_assets.py)."""
