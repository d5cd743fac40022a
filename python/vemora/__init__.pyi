import os
from typing import (Any, Callable, Dict, Hashable, Iterable, List, Optional, Sequence, Set,
                    Tuple, Union)

__version__: str

class InputError(ValueError): ...
class AlgorithmError(RuntimeError): ...

GraphLike = Union["Graph", str, bytes, os.PathLike, Any, Iterable[Tuple[Hashable, Hashable]],
                  Iterable[Tuple[Hashable, Hashable, float]]]
Weight = Union[None, bool, str]
Partition = Union[Dict[Hashable, Hashable], Sequence[Hashable], List[Set[Hashable]], Any]

class Graph:
    def __init__(self, graph: GraphLike, *, weight: Weight = ..., source: Hashable = ...,
                 target: Hashable = ..., nodetype: Optional[Callable[[str], Hashable]] = ...
                 ) -> None: ...
    @property
    def nodes(self) -> List[Hashable]: ...
    @property
    def edges(self) -> List[Tuple[Hashable, Hashable]]: ...
    @property
    def weights(self) -> Optional[List[float]]: ...
    @property
    def directed(self) -> bool: ...
    @property
    def node_attributes(self) -> Dict[str, Dict[Hashable, Any]]: ...
    @property
    def edge_attributes(self) -> Dict[str, Dict[int, Any]]: ...
    def number_of_nodes(self) -> int: ...
    def number_of_edges(self) -> int: ...
    def to_networkx(self) -> Any: ...

def read(path: Union[str, bytes, os.PathLike], *, format: str = ..., delimiter: str = ...,
         header: Optional[bool] = ..., weights: bool = ...,
         nodetype: Optional[Callable[[str], Hashable]] = ...) -> Graph: ...
class Result(Dict[Hashable, Any]):
    seed: int
    passes: Optional[int]
    converged: Optional[bool]
    stability: Optional[Dict[Hashable, float]]
    runs_nmi: Optional[float]
    consensus_nmi: Optional[float]

def run(algorithm: str, graph: GraphLike, *, seed: Optional[int] = ..., weight: Weight = ...,
        nodetype: Optional[Callable[[str], Hashable]] = ..., **parameters: Any) -> Result: ...
def communities(graph: GraphLike, *, seed: Optional[int] = ..., algorithm: str = ...,
                threads: Optional[int] = ..., weight: Weight = ...,
                nodetype: Optional[Callable[[str], Hashable]] = ...,
                max_passes: Optional[int] = ..., variant: Optional[str] = ...,
                initial: Optional[Union[Dict[Hashable, Hashable], Iterable[Any]]] = ...,
                fixed: Optional[Union[bool, Iterable[Hashable]]] = ...,
                mode: Optional[str] = ..., runs: Optional[int] = ...) -> Result: ...
def community_sets(graph: GraphLike, *, seed: Optional[int] = ..., algorithm: str = ...,
                   threads: Optional[int] = ..., weight: Weight = ...,
                   nodetype: Optional[Callable[[str], Hashable]] = ...,
                   max_passes: Optional[int] = ..., variant: Optional[str] = ...,
                   initial: Optional[Union[Dict[Hashable, Hashable], Iterable[Any]]] = ...,
                   fixed: Optional[Union[bool, Iterable[Hashable]]] = ...,
                   mode: Optional[str] = ..., runs: Optional[int] = ...) -> List[Set[Hashable]]: ...
def vertex_clustering(graph: Any, *, seed: Optional[int] = ..., algorithm: str = ...,
                      threads: Optional[int] = ..., weight: Weight = ...,
                      max_passes: Optional[int] = ..., variant: Optional[str] = ...,
                      initial: Optional[Union[Dict[Hashable, Hashable], Iterable[Any]]] = ...,
                      fixed: Optional[Union[bool, Iterable[Hashable]]] = ...,
                      mode: Optional[str] = ..., runs: Optional[int] = ...) -> Any: ...
def modularity(graph: GraphLike, membership: Partition, *,
               weight: Weight = ...) -> Optional[float]: ...
def compare(a: Partition, b: Partition) -> Dict[str, float]: ...
def plugins() -> List[Dict[str, Any]]: ...
