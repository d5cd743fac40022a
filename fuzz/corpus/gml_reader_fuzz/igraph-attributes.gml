Creator "igraph version 0.10.2 Thu Dec 24 00:54:02 2026"
Version 1
graph
[
  directed 1
  node
  [
    id 0
    name "Ann Lee"
    age 31
    score 0.5
    member 1
  ]
  node
  [
    id 1
    name "Bob"
    age 47
    score 1.25
    member 0
  ]
  node
  [
    id 2
    name "Cy"
    age 25
    score -2
    member 1
  ]
  edge
  [
    source 0
    target 1
    weight 1
    kind "x"
  ]
  edge
  [
    source 1
    target 2
    weight 2.5
    kind "y"
  ]
  edge
  [
    source 2
    target 0
    weight 0
    kind "z"
  ]
  edge
  [
    source 2
    target 2
    weight 4
    kind "self"
  ]
]
