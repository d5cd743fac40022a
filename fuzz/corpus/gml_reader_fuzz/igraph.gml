Creator "igraph version 0.10"
Version 1
graph
[
  directed 1
  node
  [
    id 0
    name "x"
    graphics [ x 1.0 y -2.5e3 fill "#ff0000" ]
  ]
  node [ id 1 label "caf&#233; &amp; &quot;bar&quot; &#x1F600;" ]
  node [ id +007 ]
  edge [ source 0 target 1 ]
  edge [ target 7 source 1 ]
  edge [ source 7 target 7 ]
]
