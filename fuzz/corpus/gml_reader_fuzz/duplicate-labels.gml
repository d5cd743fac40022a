graph [
  node [ id 1 label "a" ]
  node [ id 2 label "a" ]
  edge [ source 1 target 2 ]
]
