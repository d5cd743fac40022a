"""The installed module: `cmake --install` under a fresh prefix puts the
package where Debian's interpreter looks under that prefix, and imported from
there (after the tree is moved, even) it finds the plug-ins installed with it."""

import os
import shutil
import subprocess
import sys
import tempfile


def test_installed_tree_imports_and_runs_from_anywhere():
    build = os.environ["VEMORA_BINARY_DIR"]
    with tempfile.TemporaryDirectory() as d:
        prefix = os.path.join(d, "first prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                       check=True, capture_output=True)
        moved = os.path.join(d, "moved")
        shutil.move(prefix, moved)
        # lib/python3.X/dist-packages, or lib/python3/dist-packages when the
        # build was configured for the prefix /usr.
        version = "python%d.%d" % sys.version_info[:2]
        site = os.path.join(moved, "lib", version, "dist-packages")
        if not os.path.isdir(site):
            site = os.path.join(moved, "lib", "python3", "dist-packages")
        assert os.path.isfile(os.path.join(site, "vemora", "__init__.pyi"))
        env = dict(os.environ, PYTHONPATH=site)
        env.pop("VEMORA_PLUGIN_PATH", None)
        code = ("import vemora; print(vemora.__file__); "
                "print(sorted(vemora.communities([(1, 2), (2, 3), (3, 1)], seed=1).values()))")
        done = subprocess.run([sys.executable, "-c", code], cwd=d, env=env,
                              capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        where, communities = done.stdout.splitlines()
        assert where.startswith(site)
        assert communities == "[0, 0, 0]"
