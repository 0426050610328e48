"""The commit a change is measured from, for the checks of changed files
(scripts/check-format, scripts/check-includes).

The change is what HEAD adds to the main line: the commits since the merge base
with origin/main (or main). On the main line itself, or where no main is known
(a fresh checkout with one branch), it is the HEAD commit (against its first
parent, so a merge commit's whole branch). Without a parent to compare with (the
first commit, a checkout of depth one) there is nothing to compare. A base may
also be given on the command line.
"""
import subprocess
import sys


def git(*args, check=True):
    result = subprocess.run(["git", *args], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError(f"git {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout.strip() if result.returncode == 0 else None


def commit_of(ref):
    return git("rev-parse", "--verify", "--quiet", ref + "^{commit}", check=False)


def base_commit(given=None, script="check"):
    """The commit the change is measured from, and why; None when there is none."""
    if given:
        commit = commit_of(given)
        if not commit:
            sys.exit(f"{script}: no commit {given}")
        return commit, f"the commit given ({given})"
    head = commit_of("HEAD")
    for ref in ("origin/main", "main"):
        main = commit_of(ref)
        if not main:
            continue
        base = git("merge-base", "HEAD", main, check=False)
        if base and base != head:
            return base, f"the merge base with {ref}"
        break
    parent = commit_of("HEAD^")
    if parent:
        return parent, "the HEAD commit's first parent (HEAD is on the main line)"
    return None, "HEAD has no parent (the first commit, or a checkout of depth one)"
