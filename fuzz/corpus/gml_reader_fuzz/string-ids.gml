# comment
graph [ node [ id "n1" label "" ] node [ id "n2" label 5 ] node [ id -3 label abc ] edge [ source "n1" target "n2" ] edge [ source -3 target "n1" ] multigraph 1 edge [ source "n1" target "n2" ] ]
graph [ node [ id 9 ] ]
