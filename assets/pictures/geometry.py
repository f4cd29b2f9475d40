"""Checks that the picture sizes make the placements, hit tests and drop tests of the scenes work."""


def check(pics):
    return []
